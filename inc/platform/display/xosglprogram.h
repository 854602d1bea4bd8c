#ifndef XOS_GLPROGRAM_H
#define XOS_GLPROGRAM_H
//------------------------------------------------------------------------------
//  Building an OpenGL program from GLSL source, for every program the
//  device makes (effect passes and its own built-in ones).
//------------------------------------------------------------------------------
#include <cstdint>
#include <string>

// Compiles a vertex and a fragment stage and links them; needs the current
// context. 0 when a step fails, with "vertex code: ", "fragment code: " or
// "link: " and the driver's log in error.
uint32_t xOsGlBuildProgram(const std::string& vertexCode, const std::string& fragmentCode, std::string& error);

#endif
