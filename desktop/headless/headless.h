// The desktop host without a window:
//   direra_desktop --headless --script FILE --out DIR [--scale N] [--size WxH] [--start LOCAL-DATE-TIME]
// runs FILE's commands against the host's root on fake time and writes its screenshots to DIR. Exit code 0 when
// every command ran, 1 when one failed at run time, 2 for a bad command line or script (nothing runs then).
#pragma once

#include <iostream>
#include <string>
#include <vector>

namespace desktop {

// `args` are the program's arguments after its name; messages go to `err`.
int runHeadless(const std::vector<std::string>& args, std::ostream& err = std::cerr);

}  // namespace desktop
