#pragma once
// The standard .x template sets, as text .x files to hand to ID3DXFile::RegisterTemplates, and the
// GUIDs of the templates that model importers look for.
//
//   file->RegisterTemplates(D3DRM_XTEMPLATES, D3DRM_XTEMPLATE_BYTES);        // first: the others build on it
//   file->RegisterTemplates(XSKINEXP_TEMPLATES, XSKINEXP_TEMPLATE_BYTES);
//   file->RegisterTemplates(XEXTENSIONS_TEMPLATES, XEXTENSIONS_TEMPLATE_BYTES);
//
// Each set is zero-terminated, so strlen gives its byte count too.

#include "Platform/D3DX9/D3DX9File.h"

// Retained-Mode templates: Header, Vector, Coords2d, Matrix4x4, ColorRGBA, ColorRGB, IndexedColor,
// Boolean, Boolean2d, MaterialWrap, TextureFilename, Material, MeshFace, MeshFaceWraps,
// MeshTextureCoords, MeshMaterialList, MeshNormals, MeshVertexColors, Mesh, FrameTransformMatrix,
// Frame, FloatKeys, TimedFloatKeys, AnimationKey, AnimationOptions, Animation, AnimationSet,
// InlineData, Url, ProgressiveMesh, Guid, StringProperty, PropertyBag, ExternalVisual, RightHanded.
extern const char D3DRM_XTEMPLATES[];
extern const SIZE_T D3DRM_XTEMPLATE_BYTES;

// Skinning templates: XSkinMeshHeader, VertexDuplicationIndices, FaceAdjacency, SkinWeights, Patch,
// PatchMesh, PatchMesh9, EffectFloats, EffectString, EffectDWord, EffectParamFloats,
// EffectParamString, EffectParamDWord, EffectInstance, AnimTicksPerSecond, CompressedAnimationSet.
extern const char XSKINEXP_TEMPLATES[];
extern const SIZE_T XSKINEXP_TEMPLATE_BYTES;

// Extension templates: FVFData, VertexElement, DeclData, PMAttributeRange, PMVSplitRecord, PMInfo.
extern const char XEXTENSIONS_TEMPLATES[];
extern const SIZE_T XEXTENSIONS_TEMPLATE_BYTES;

// Template GUIDs of the Retained-Mode set.
inline constexpr GUID TID_D3DRMFrame = {0x3D82AB46, 0x62DA, 0x11CF, {0xAB, 0x39, 0x00, 0x20, 0xAF, 0x71, 0xE4, 0x33}};
inline constexpr GUID TID_D3DRMFrameTransformMatrix = {0xF6F23F41, 0x7686, 0x11CF, {0x8F, 0x52, 0x00, 0x40, 0x33, 0x35, 0x94, 0xA3}};
inline constexpr GUID TID_D3DRMMesh = {0x3D82AB44, 0x62DA, 0x11CF, {0xAB, 0x39, 0x00, 0x20, 0xAF, 0x71, 0xE4, 0x33}};
inline constexpr GUID TID_D3DRMMeshNormals = {0xF6F23F43, 0x7686, 0x11CF, {0x8F, 0x52, 0x00, 0x40, 0x33, 0x35, 0x94, 0xA3}};
inline constexpr GUID TID_D3DRMMeshTextureCoords = {0xF6F23F40, 0x7686, 0x11CF, {0x8F, 0x52, 0x00, 0x40, 0x33, 0x35, 0x94, 0xA3}};
inline constexpr GUID TID_D3DRMMeshVertexColors = {0x1630B821, 0x7842, 0x11CF, {0x8F, 0x52, 0x00, 0x40, 0x33, 0x35, 0x94, 0xA3}};
inline constexpr GUID TID_D3DRMMeshMaterialList = {0xF6F23F42, 0x7686, 0x11CF, {0x8F, 0x52, 0x00, 0x40, 0x33, 0x35, 0x94, 0xA3}};
inline constexpr GUID TID_D3DRMMaterial = {0x3D82AB4D, 0x62DA, 0x11CF, {0xAB, 0x39, 0x00, 0x20, 0xAF, 0x71, 0xE4, 0x33}};
inline constexpr GUID TID_D3DRMTextureFilename = {0xA42790E1, 0x7810, 0x11CF, {0x8F, 0x52, 0x00, 0x40, 0x33, 0x35, 0x94, 0xA3}};
inline constexpr GUID TID_D3DRMVector = {0x3D82AB5E, 0x62DA, 0x11CF, {0xAB, 0x39, 0x00, 0x20, 0xAF, 0x71, 0xE4, 0x33}};
inline constexpr GUID TID_D3DRMMeshFace = {0x3D82AB5F, 0x62DA, 0x11CF, {0xAB, 0x39, 0x00, 0x20, 0xAF, 0x71, 0xE4, 0x33}};
inline constexpr GUID TID_D3DRMHeader = {0x3D82AB43, 0x62DA, 0x11CF, {0xAB, 0x39, 0x00, 0x20, 0xAF, 0x71, 0xE4, 0x33}};
inline constexpr GUID TID_D3DRMAnimationSet = {0x3D82AB50, 0x62DA, 0x11CF, {0xAB, 0x39, 0x00, 0x20, 0xAF, 0x71, 0xE4, 0x33}};

// Template GUIDs of the skinning set (the names D3DX gives them).
inline constexpr GUID DXFILEOBJ_XSkinMeshHeader = {0x3CF169CE, 0xFF7C, 0x44AB, {0x93, 0xC0, 0xF7, 0x8F, 0x62, 0xD1, 0x72, 0xE2}};
inline constexpr GUID DXFILEOBJ_VertexDuplicationIndices = {0xB8D65549, 0xD7C9, 0x4995, {0x89, 0xCF, 0x53, 0xA9, 0xA8, 0xB0, 0x31, 0xE3}};
inline constexpr GUID DXFILEOBJ_FaceAdjacency = {0xA64C844A, 0xE282, 0x4756, {0x8B, 0x80, 0x25, 0x0C, 0xDE, 0x04, 0x39, 0x8C}};
inline constexpr GUID DXFILEOBJ_SkinWeights = {0x6F0D123B, 0xBAD2, 0x4167, {0xA0, 0xD0, 0x80, 0x22, 0x4F, 0x25, 0xFA, 0xBB}};

// The same skinning GUIDs under the TID_ naming the rest of the list uses.
inline constexpr GUID TID_XSkinMeshHeader = DXFILEOBJ_XSkinMeshHeader;
inline constexpr GUID TID_VertexDuplicationIndices = DXFILEOBJ_VertexDuplicationIndices;
inline constexpr GUID TID_FaceAdjacency = DXFILEOBJ_FaceAdjacency;
inline constexpr GUID TID_SkinWeights = DXFILEOBJ_SkinWeights;
