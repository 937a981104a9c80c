// The background of cameras that clear to the sky: a soft gradient from a light horizon up to
// the background colour, by the height of the view direction.
#pragma property _TopColor color 0.45 0.7 0.95 1
#pragma property _HorizonColor color 0.85 0.93 1 1
#pragma property _CameraForward vector 0 0 1 0
#pragma property _CameraRight vector 1 0 0 0.577
#pragma property _CameraUp vector 0 1 0 0.577

// The fragment stage reads varyings only: a software rasterizer loads a uniform again for every
// pixel. The view direction is affine across the screen, so it interpolates exactly.
#ifdef VERTEX
uniform vec4 _TopColor;
uniform vec4 _HorizonColor;
uniform vec4 _CameraForward;
uniform vec4 _CameraRight;  // w: tangent of half the horizontal view angle
uniform vec4 _CameraUp;     // w: tangent of half the vertical view angle
out vec3 vDirection;        // unnormalized
flat out vec4 vTopColor;
flat out vec4 vHorizonColor;

void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vec2 ndc = p * 2.0 - 1.0;
    vDirection = _CameraForward.xyz + _CameraRight.xyz * (ndc.x * _CameraRight.w) + _CameraUp.xyz * (ndc.y * _CameraUp.w);
    vTopColor = _TopColor;
    vHorizonColor = _HorizonColor;
    gl_Position = vec4(ndc, 1.0, 1.0);
}
#endif

#ifdef FRAGMENT
in vec3 vDirection;
flat in vec4 vTopColor;
flat in vec4 vHorizonColor;
out vec4 fragColor;

void main() {
    vec3 dir = normalize(vDirection);
    float h = clamp(dir.y, 0.0, 1.0);
    fragColor = mix(vHorizonColor, vTopColor, smoothstep(0.0, 0.18, h));
}
#endif
