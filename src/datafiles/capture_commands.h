#pragma once
// The commands that move captures between the buffers and the data
// directory: S (save buffer 1), L / E (load into buffer 1 / 2), F (listing).

namespace korvalen {

struct ProgramState;
struct Platform;

void saveCapture(ProgramState& state, Platform& platform);
void loadCapture(ProgramState& state, Platform& platform, int bufferNumber);
void showDataFiles(ProgramState& state, Platform& platform);

}  // namespace korvalen
