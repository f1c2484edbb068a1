// Open and Close of a data file, the Data tab and the calculator hand-off.
#include "shell_fixture.hpp"
