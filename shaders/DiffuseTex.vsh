#version 330 core
// Textured meshes: the vertex colour (opaque white when the mesh has none) and the first set of
// texture coordinates, placed by the mesh's world matrix and the camera's view-projection matrix.

layout(location = 0) in vec3 Position;
layout(location = 3) in vec3 Normal;
layout(location = 4) in vec4 Diffuse;
layout(location = 8) in vec2 TexCoord0;

uniform mat4 ViewProjMatrix;
uniform mat4 WorldMatrix;

out vec4 vColour;
out vec2 vTexCoord0;

void main() {
    gl_Position = ViewProjMatrix * WorldMatrix * vec4(Position, 1.0);
    vColour = Diffuse;
    vTexCoord0 = TexCoord0;
}
