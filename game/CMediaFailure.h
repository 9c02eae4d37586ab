#pragma once

#include <stdexcept>

namespace game {

// A file of the game that cannot be loaded. Its message is all a player needs: the file, what is
// wrong with it and, when the game was started away from its files, where to start it.
class CMediaFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace game
