#pragma once
// What meshview learns of a model file from the core engine's importer, whichever engine shows
// it: where its vertices lie once every node's transform is applied, and which of its materials
// cannot be drawn as the file describes them.

#include <ostream>
#include <string>
#include <vector>

#include "tools/meshview/SceneLayout.h"

namespace meshview {

struct SModelSurvey {
    bool imported = false;  // false: the importer refuses the file and nothing below is known
    // Every vertex placed by its node and the nodes above it, as a model of the mesh at the
    // origin draws it; all zero for a file without vertices.
    SExtent extent;
    // One line per thing a material asks for that is not drawn: "material "NAME": what".
    std::vector<std::string> notHonoured;
    // What the importer logged while reading the file: what it found another way than the file
    // names it (a texture by another path or letter case, a template in another letter case).
    std::vector<std::string> importNotes;
};

// `coreEngine`: the material's colour modes are judged as the core engines draw them; on
// another engine only textures that cannot be found are listed.
SModelSurvey SurveyModel(const std::string& path, bool coreEngine);

// "meshview: FILE: " and each line of notHonoured; nothing when it is empty.
void ReportNotHonoured(std::ostream& out, const std::string& file, const SModelSurvey& survey);
// "meshview: FILE: " and each line of importNotes.
void ReportImportNotes(std::ostream& out, const std::string& file, const SModelSurvey& survey);

}  // namespace meshview
