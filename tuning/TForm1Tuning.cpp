// Split and tuning control: transmit-frequency steps, split off, VFO selection.
#include "app/TForm1.h"

void TForm1::ShiftTxFreq(std::int32_t) {}
void TForm1::SendSplit(std::int32_t) {}
void TForm1::Button8Click() {}
void TForm1::Button9Click() {}
void TForm1::Button10Click() {}
void TForm1::Button11Click() {}
void TForm1::Label1Click() {}
void TForm1::Label2Click() {}
void TForm1::Label3Click() {}
void TForm1::Label6Click() {}
void TForm1::Label7Click() {}
void TForm1::Label8Click() {}
