#include "Fuzz.glsl"
void main() {}
