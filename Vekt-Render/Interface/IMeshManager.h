#pragma once
// The mesh manager that a started render device owns. Its operations are declared with its own
// implementation; the device only creates it through its API factory and destroys it on Stop.

namespace vekt {

class IMeshManager {
public:
    virtual ~IMeshManager() = default;
};

}  // namespace vekt
