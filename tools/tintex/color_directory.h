// Where the CLI finds profiles: the default profile in the registry store (read and set
// through the platform layer, as the library reads it), and a colour directory where
// Linux keeps profiles when neither the default profile nor KU_COLOUR/KU_COLOR names one.
#pragma once

#include <optional>
#include <string>

namespace cli {

// The default profile's path as the store holds it, or nothing when it is not set.
std::optional<std::string> DefaultProfilePath();
void SetDefaultProfile(const std::string& path);
// False when it was not set.
bool UnsetDefaultProfile();

// When no default profile and neither KU_COLOUR nor KU_COLOR is set, sets KU_COLOUR to the
// first of $XDG_DATA_HOME/icc, ~/.local/share/icc and /usr/share/color/icc that exists, so
// that the library looks there.
void ProvideColorDirectory();
// The directory ProvideColorDirectory gave the library, or "".
const std::string& ProvidedColorDirectory();

}  // namespace cli
