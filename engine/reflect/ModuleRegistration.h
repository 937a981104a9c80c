#pragma once

/// Registers the component types and resource loaders of every module the program links, in the
/// order of the module table (CMakeLists.txt). The build writes this function for each program, so
/// a program knows exactly the modules it links; call it first thing in main.
void RegisterLinkedModules();
