// The look of lit surfaces: one directional light with soft shadows, sky and ground ambient,
// a wrapped diffuse term that keeps shaded sides readable, and a soft highlight.
#ifdef FRAGMENT
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform mat4 uShadowMatrix;
uniform vec4 uShadowParams;  // strength, depth bias, normal offset (world units), 1 / map size (0: one tap)
uniform highp sampler2DShadow uShadowMap;

// 1 in light, down to 1 - strength in full shadow.
float ShadowAttenuation(vec3 worldPosition, vec3 worldNormal) {
    if (uShadowParams.x <= 0.0) return 1.0;
    vec4 s = uShadowMatrix * vec4(worldPosition + worldNormal * uShadowParams.z, 1.0);
    vec3 c = s.xyz / s.w;
    if (c.x <= 0.0 || c.x >= 1.0 || c.y <= 0.0 || c.y >= 1.0 || c.z >= 1.0) return 1.0;
    c.z -= uShadowParams.y;
    float lit;
    if (uShadowParams.w > 0.0) {
        // Four taps a texel apart, each filtered by the hardware comparison: soft edges of
        // about two texels for the price of four lookups.
        vec2 o = vec2(uShadowParams.w * 0.75);
        lit = 0.25 * (texture(uShadowMap, vec3(c.xy + vec2(-o.x, -o.y), c.z)) + texture(uShadowMap, vec3(c.xy + vec2(o.x, -o.y), c.z)) +
                      texture(uShadowMap, vec3(c.xy + vec2(-o.x, o.y), c.z)) + texture(uShadowMap, vec3(c.xy + vec2(o.x, o.y), c.z)));
    } else {
        lit = texture(uShadowMap, c);
    }
    return mix(1.0, lit, uShadowParams.x);
}

vec3 Shade(vec3 albedo, vec3 n, vec3 worldPosition, float gloss) {
    float ndl = dot(n, uLightDir);
    float wrapped = clamp((ndl + 0.25) / 1.25, 0.0, 1.0);
    float shadow = ShadowAttenuation(worldPosition, n);
    vec3 ambient = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
    vec3 v = normalize(uCameraPos - worldPosition);
    vec3 h = normalize(uLightDir + v);
    float highlight = pow(max(dot(n, h), 0.0), mix(8.0, 64.0, gloss)) * gloss * step(0.0, ndl);
    float rim = pow(1.0 - max(dot(n, v), 0.0), 3.0) * 0.15;
    vec3 direct = uLightColor * (wrapped * 0.8) * shadow;
    return albedo * (ambient * 0.5 + direct) + uLightColor * highlight * 0.35 * shadow + rim * uAmbientSky;
}
#endif
