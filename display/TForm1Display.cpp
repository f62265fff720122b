// The display refresh: readouts, VFO and split indicators, blink ticks.
#include "app/TForm1.h"

void TForm1::RigStatusChange(int) {}
void TForm1::RigParamsChange(int, int) {}
void TForm1::UpdateRigView() {}
void TForm1::ShowFrequencies() {}
void TForm1::ShowActiveVfo() {}
void TForm1::ShowSplit() {}
void TForm1::Timer1Timer() {}
void TForm1::Timer2Timer() {}
