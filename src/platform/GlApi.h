#pragma once
// The GL entry points the renderer uses. Everything it calls is in the OpenGL ES 3.0 subset, so the
// same code runs on a desktop 3.3 core context and on an ES 3 context.
#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/gl.h>
#include <GL/glext.h>
