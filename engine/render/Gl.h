#pragma once
// The OpenGL entry points of the render module. Only .cpp files of engine/render include this:
// nothing outside the module sees a GL type.
//
// The renderer restricts itself to what OpenGL ES 3.0 also offers (no geometry shaders, no
// glPolygonMode, no texture buffers, no uniform locations in the shader text), so it ports to phones.
#include <epoxy/gl.h>

#include <string>

namespace engine::gl {

/// Logs the pending GL errors with `where` and returns false when there was one. Debug aid only.
bool CheckErrors(const char* where);

/// A GL enum's name for error texts.
std::string ErrorName(GLenum error);

} // namespace engine::gl
