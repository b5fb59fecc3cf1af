#pragma once

// Set-up of the selection module, run when the engine has initialised (engine
// event 0): registers the module's listeners for command start (4), command end
// (5) and jig command (6).
void selectionModuleSetUp();
