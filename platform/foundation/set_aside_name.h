// Names for the copies of damaged files that are kept beside them for inspection. A name is claimed on disk
// the moment it is chosen, so a second copy never replaces the first, even when both are made in the same
// millisecond or by two processes at once.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace foundation {

// The text after the file's own name for attempt 0, 1, 2, ... (at most 1000 attempts); a store whose copies
// already have a stored naming convention keeps it and only numbers the attempts after the first.
using SetAsideForm = std::function<std::string(int attempt)>;

// `<tag><stamp>`, then `<tag><stamp>-1`, `<tag><stamp>-2`, ... The stamp (a time, a launch id) comes from the
// caller: this layer has no clock.
SetAsideForm stampedSetAside(std::string tag, std::string stamp);

// Claims the first free name beside `file` by creating an empty file there, which the caller then fills with
// its copy or renames over. Throws std::system_error when no name can be claimed.
std::filesystem::path claimSetAsideName(const std::filesystem::path& file, const SetAsideForm& form);

// Renames `file` to the first free name without ever replacing an existing file. Returns the new path; throws
// std::system_error and leaves `file` in place when it cannot.
std::filesystem::path moveAside(const std::filesystem::path& file, const SetAsideForm& form);

}  // namespace foundation
