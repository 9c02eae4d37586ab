#pragma once
// D3DX finds a data object's template by name in the file, then knows the object by the
// template's GUID; a file may declare the standard templates again, as exporters do. Readers that
// go by the template's name alone and bring their own layouts (Irrlicht's) read a file that
// declares a standard name with another GUID or layout quite differently: its counts land where
// they expect other values. Such readers are handed only files that keep the standard templates.

#include "Platform/Win32/Win32Types.h"

namespace xfile {

// Parses the file at path (either separator) with the standard template sets registered. S_OK
// when every template the file declares under the name of a standard template has that
// template's GUID and members; D3DXFERR_PARSEERROR when one does not; otherwise the reader's
// code for the file (ID3DXFile::CreateEnumObject's). A failure leaves its reason in LastFailure.
HRESULT CheckStandardTemplatesKept(const char* path);

}  // namespace xfile
