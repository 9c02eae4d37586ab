#pragma once
// The D3DXFile interfaces of the D3DX 9 subset: a reader for DirectX .x files in every form the
// format has (text, binary token stream, MSZIP-compressed text or binary, 32- or 64-bit floats).
//
// Use: D3DXFileCreate gives an ID3DXFile; register the template sets the data needs with
// RegisterTemplates; CreateEnumObject parses a whole file (or a block of memory) at once and gives
// an ID3DXFileEnumObject holding the top-level data objects. Each ID3DXFileData offers its template
// GUID, name, child objects and its data packed as the template lays it out (Lock).
//
// Every object is reference counted: AddRef and Release return the references that remain, and
// the last Release frees it. Data objects keep the parsed file alive on their own, so they stay
// valid after the enumerator that handed them out is released.

#include <cstddef>

#include "Platform/Win32/Win32Types.h"

using SIZE_T = std::size_t;
using LPGUID = GUID*;

// Result codes of the .x reader (facility 0x876, codes 900 to 917).
namespace d3dx9_detail {
constexpr HRESULT MakeXFileError(unsigned code) { return static_cast<HRESULT>(0x88760000u | code); }
}  // namespace d3dx9_detail

constexpr HRESULT D3DXFERR_BADOBJECT = d3dx9_detail::MakeXFileError(900);
constexpr HRESULT D3DXFERR_BADVALUE = d3dx9_detail::MakeXFileError(901);
constexpr HRESULT D3DXFERR_BADTYPE = d3dx9_detail::MakeXFileError(902);
constexpr HRESULT D3DXFERR_NOTFOUND = d3dx9_detail::MakeXFileError(903);
constexpr HRESULT D3DXFERR_NOTDONEYET = d3dx9_detail::MakeXFileError(904);
constexpr HRESULT D3DXFERR_FILENOTFOUND = d3dx9_detail::MakeXFileError(905);
constexpr HRESULT D3DXFERR_RESOURCENOTFOUND = d3dx9_detail::MakeXFileError(906);
constexpr HRESULT D3DXFERR_BADRESOURCE = d3dx9_detail::MakeXFileError(907);
constexpr HRESULT D3DXFERR_BADFILETYPE = d3dx9_detail::MakeXFileError(908);
constexpr HRESULT D3DXFERR_BADFILEVERSION = d3dx9_detail::MakeXFileError(909);
constexpr HRESULT D3DXFERR_BADFILEFLOATSIZE = d3dx9_detail::MakeXFileError(910);
constexpr HRESULT D3DXFERR_BADFILE = d3dx9_detail::MakeXFileError(911);
constexpr HRESULT D3DXFERR_PARSEERROR = d3dx9_detail::MakeXFileError(912);
constexpr HRESULT D3DXFERR_BADARRAYSIZE = d3dx9_detail::MakeXFileError(913);
constexpr HRESULT D3DXFERR_BADDATAREFERENCE = d3dx9_detail::MakeXFileError(914);
constexpr HRESULT D3DXFERR_NOMOREOBJECTS = d3dx9_detail::MakeXFileError(915);
constexpr HRESULT D3DXFERR_NOMOREDATA = d3dx9_detail::MakeXFileError(916);
constexpr HRESULT D3DXFERR_BADCACHEFILE = d3dx9_detail::MakeXFileError(917);

// Where CreateEnumObject reads from.
using D3DXF_FILELOADOPTIONS = DWORD;
constexpr D3DXF_FILELOADOPTIONS D3DXF_FILELOAD_FROMFILE = 0;     // source: a path (const char*)
constexpr D3DXF_FILELOADOPTIONS D3DXF_FILELOAD_FROMWFILE = 1;    // not offered here
constexpr D3DXF_FILELOADOPTIONS D3DXF_FILELOAD_FROMRESOURCE = 2; // not offered here
constexpr D3DXF_FILELOADOPTIONS D3DXF_FILELOAD_FROMMEMORY = 3;   // source: a D3DXF_FILELOADMEMORY

struct D3DXF_FILELOADMEMORY {
    LPCVOID lpMemory;
    SIZE_T dSize;
};

struct ID3DXFile;
struct ID3DXFileEnumObject;
struct ID3DXFileData;
using LPD3DXFILE = ID3DXFile*;
using LPD3DXFILEENUMOBJECT = ID3DXFileEnumObject*;
using LPD3DXFILEDATA = ID3DXFileData*;

// A data object of a parsed file.
struct ID3DXFileData {
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

    // The enumerator the object came from (with a reference added).
    virtual HRESULT GetEnum(ID3DXFileEnumObject** enumObject) = 0;
    // The object's name. With name null, *size receives the bytes the name needs including its
    // terminating zero (1 for an unnamed object). With a buffer, *size must be at least that; the
    // name is copied with its zero and *size set to the bytes written. D3DXFERR_BADVALUE when size
    // is null or the buffer is too small.
    virtual HRESULT GetName(LPSTR name, SIZE_T* size) = 0;
    // The object's own GUID (all zero when the file gives none).
    virtual HRESULT GetId(LPGUID id) = 0;
    // The object's data packed as its template lays it out: members in order, no padding, WORD
    // 2 bytes, DWORD and FLOAT 4 (FLOAT always 32-bit, also from files with 64-bit floats), DOUBLE 8,
    // CHAR/UCHAR/BYTE 1, STRING inline with its terminating zero, arrays element after element.
    // The pointer stays valid while the object lives; Unlock balances each Lock.
    virtual HRESULT Lock(SIZE_T* size, LPCVOID* data) = 0;
    virtual HRESULT Unlock() = 0;
    // The GUID of the object's template.
    virtual HRESULT GetType(GUID* type) = 0;
    // TRUE for an object reached through a reference ({ Name } or { <GUID> }) in its parent; it
    // shows the referenced object's name, type, data and children.
    virtual BOOL IsReference() = 0;
    // Child data objects (and references), in file order.
    virtual HRESULT GetChildren(SIZE_T* count) = 0;
    // D3DXFERR_NOMOREOBJECTS when index is not below the child count.
    virtual HRESULT GetChild(SIZE_T index, ID3DXFileData** child) = 0;

protected:
    ~ID3DXFileData() = default;
};

// The top-level data objects of one parsed file.
struct ID3DXFileEnumObject {
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

    // The file object that created this enumerator (with a reference added).
    virtual HRESULT GetFile(ID3DXFile** file) = 0;
    virtual HRESULT GetChildren(SIZE_T* count) = 0;
    // D3DXFERR_NOMOREOBJECTS when index is not below the count.
    virtual HRESULT GetChild(SIZE_T index, ID3DXFileData** child) = 0;
    // The first object in the file (at any depth) with this GUID or name; D3DXFERR_NOTFOUND if none.
    virtual HRESULT GetDataObjectById(REFGUID id, ID3DXFileData** object) = 0;
    virtual HRESULT GetDataObjectByName(LPCSTR name, ID3DXFileData** object) = 0;

protected:
    ~ID3DXFileEnumObject() = default;
};

// The reader: a set of registered templates and the factory of enumerators.
struct ID3DXFile {
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

    // Parses a whole .x file. With D3DXF_FILELOAD_FROMFILE, source is a path (either separator);
    // with D3DXF_FILELOAD_FROMMEMORY, a D3DXF_FILELOADMEMORY. Templates declared in the file are
    // used for its data (and replace registered ones of the same name for this file only).
    // Results: S_OK; D3DXFERR_BADVALUE (null pointer, unknown load option); D3DXFERR_FILENOTFOUND;
    // D3DXFERR_BADFILE (shorter than its header, or a corrupt compressed stream);
    // D3DXFERR_BADFILETYPE (not "xof ", or an unknown format); D3DXFERR_BADFILEVERSION;
    // D3DXFERR_BADFILEFLOATSIZE; D3DXFERR_PARSEERROR (any malformed, truncated, inconsistent or
    // unresolvable content, including unknown templates, dangling references, reference cycles,
    // nesting deeper than the reader allows, references that multiply the file's objects or data
    // far beyond its size, and counts larger than the data); E_OUTOFMEMORY.
    virtual HRESULT CreateEnumObject(LPCVOID source, D3DXF_FILELOADOPTIONS options,
                                     ID3DXFileEnumObject** enumObject) = 0;
    // Registers the templates of an .x file in memory (text, binary or compressed; data objects in
    // it are ignored). S_OK, D3DXFERR_BADVALUE for a null pointer or size 0, else the codes above.
    virtual HRESULT RegisterTemplates(LPCVOID data, SIZE_T size) = 0;
    // Registers the templates that the file behind an enumerator declared.
    virtual HRESULT RegisterEnumTemplates(ID3DXFileEnumObject* enumObject) = 0;

protected:
    ~ID3DXFile() = default;
};

// Creates a reader with no templates registered. E_POINTER when file is null.
HRESULT D3DXFileCreate(ID3DXFile** file);
