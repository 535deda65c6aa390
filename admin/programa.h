#pragma once
// The program's start-up sequence, message loop and shut-down, as run by main().
int ExecutarPrograma(int argc, char** argv);
