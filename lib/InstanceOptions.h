#ifndef Trevium_InstanceOptions_h
#define Trevium_InstanceOptions_h

#include <string>

#include "simp/SimpSolver.h"

namespace Trevium {

// Sets the parameter that the option 'name' feeds, on this solver only, from the option's text
// value, checked as the command line checks it. False with a message in 'error' otherwise.
bool setInstanceOption(SimpSolver& s, const std::string& name, const std::string& value, std::string& error);

}  // namespace Trevium

#endif
