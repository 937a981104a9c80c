// The look of lit surfaces: one directional light with shadows, sky and ground ambient, a wrapped
// diffuse term that keeps shaded sides readable, and a soft highlight. Needs SurfaceVertex.glsl,
// whose flat varyings carry the light and ambient values.
// Variants: SHADOWS (the draw receives shadows; one filtered tap), SOFT_SHADOWS (four taps).
// Per-fragment work is kept to plain arithmetic on varyings: software rasterizers run both sides
// of every branch, pow costs them an exp and a log, and every uniform a load per fragment.
#ifdef FRAGMENT
uniform highp sampler2DShadow uShadowMap;
#ifdef SOFT_SHADOWS
uniform vec4 uShadowParams;  // w: 1 / map size
#endif

// 1 in light, down to 1 - strength in full shadow.
float ShadowAttenuation() {
#ifdef SHADOWS
    vec3 c = vShadowCoord;
    // Nothing outside the map is shadowed.
    float inside = step(0.0, c.x) * step(c.x, 1.0) * step(0.0, c.y) * step(c.y, 1.0) * step(c.z, 1.0);
#ifdef SOFT_SHADOWS
    // Four taps a texel apart, each filtered by the hardware comparison: soft edges of about
    // two texels for the price of four lookups.
    vec2 o = vec2(uShadowParams.w * 0.75);
    float lit = 0.25 * (texture(uShadowMap, vec3(c.xy + vec2(-o.x, -o.y), c.z)) + texture(uShadowMap, vec3(c.xy + vec2(o.x, -o.y), c.z)) +
                        texture(uShadowMap, vec3(c.xy + vec2(-o.x, o.y), c.z)) + texture(uShadowMap, vec3(c.xy + vec2(o.x, o.y), c.z)));
#else
    float lit = texture(uShadowMap, c);
#endif
    return 1.0 - vLightDirection.w * inside * (1.0 - lit);
#else
    return 1.0;
#endif
}

vec3 Shade(vec3 albedo, vec3 n, float gloss) {
    vec3 l = vLightDirection.xyz;
    float ndl = dot(n, l);
    float wrapped = clamp((ndl + 0.25) / 1.25, 0.0, 1.0);
    float shadow = ShadowAttenuation();
    vec3 ambient = mix(vAmbientGround, vAmbientSky, n.y * 0.5 + 0.5);
    vec3 v = normalize(vToCamera);
    vec3 lv = l + v;  // the half vector, unnormalized
    // Schlick's form of x^e: one division instead of a power.
    float nh = max(dot(n, lv), 0.0) * inversesqrt(dot(lv, lv));
    float e = mix(8.0, 64.0, gloss);
    float highlight = nh / (e - e * nh + nh) * gloss * step(0.0, ndl);
    float edge = 1.0 - max(dot(n, v), 0.0);
    float rim = edge * edge * edge * 0.15;
    vec3 direct = vLightColor * (wrapped * 0.8) * shadow;
    return albedo * (ambient * 0.5 + direct) + vLightColor * highlight * 0.35 * shadow + rim * vAmbientSky;
}
#endif
