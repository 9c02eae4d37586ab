#pragma once
// Conversions between the engine's descriptions and their Direct3D 9 forms.

#include "Platform/D3D9/D3D9VertexElement.h"
#include "Vekt-Render/Interface/MeshData.h"

namespace vekt {

// Fills `elements` (room for MAXD3DDECLLENGTH elements plus the end marker) with the vertex
// declaration of `dataStruct`, all in stream 0. Texture-coordinate and auxiliary elements take
// consecutive TEXCOORD usage indices; padding writes no element but moves the offsets on. False
// when the struct has no declaration: a type or usage without Direct3D equivalent, a usage
// other than texture coordinates given twice, more than MAXD3DDECLLENGTH elements or a vertex
// beyond 16-bit offsets.
bool VertexDeclFromDataStruct(const SMeshDataStruct& dataStruct, D3DVERTEXELEMENT9* elements);

// The flexible-vertex-format code of `dataStruct`, or 0 when the struct has none (elements out of
// the format's order, types the format cannot hold, more than one texture-coordinate set).
DWORD FVFFromDataStruct(const SMeshDataStruct& dataStruct);

}  // namespace vekt
