// Load, Save and Export EoS of the EoS tabs, the file chooser and the
// program header boxes.
#include "shell_fixture.hpp"
