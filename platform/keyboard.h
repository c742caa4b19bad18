#pragma once
// Whether a key is waiting. Only tested, never read.
bool KeyPressed();
