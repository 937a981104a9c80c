// The background of cameras that clear to the sky: a soft gradient from a light horizon up to
// the background colour, by the height of the view direction.
#pragma property _TopColor color 0.45 0.7 0.95 1
#pragma property _HorizonColor color 0.85 0.93 1 1
#pragma property _CameraForward vector 0 0 1 0
#pragma property _CameraRight vector 1 0 0 0.577
#pragma property _CameraUp vector 0 1 0 0.577

#ifdef VERTEX
out vec2 vNdc;

void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vNdc = p * 2.0 - 1.0;
    gl_Position = vec4(vNdc, 1.0, 1.0);
}
#endif

#ifdef FRAGMENT
uniform vec4 _TopColor;
uniform vec4 _HorizonColor;
uniform vec4 _CameraForward;
uniform vec4 _CameraRight;  // w: tangent of half the horizontal view angle
uniform vec4 _CameraUp;     // w: tangent of half the vertical view angle
in vec2 vNdc;
out vec4 fragColor;

void main() {
    vec3 dir = normalize(_CameraForward.xyz + _CameraRight.xyz * (vNdc.x * _CameraRight.w) + _CameraUp.xyz * (vNdc.y * _CameraUp.w));
    float h = clamp(dir.y, 0.0, 1.0);
    fragColor = mix(_HorizonColor, _TopColor, smoothstep(0.0, 0.18, h));
}
#endif
