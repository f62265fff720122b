#pragma once

#include <QString>

#include <cstdint>

// The text a frequency readout shows: megahertz, a dot, kilohertz, a dot, then the hundreds
// and tens of hertz ("14.074.00", " 7.074.00"). The units digit is cut, not rounded. Values
// outside 1 to 99.999.999 MHz go through the same steps and give what those steps give
// (" 4.750.00" for 475,000 Hz, "14.430.000" for 144,300,000 Hz, " 0" for 0).
QString readoutText(std::int32_t freqHz);

// What a readout shows for a frequency the rig reports: readoutText() while it is within what
// the rig link carries (signed 32-bit hertz), and "OVERRANGE" beyond, never a cut number.
QString frequencyReadout(std::int64_t freqHz);
