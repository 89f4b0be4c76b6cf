#ifndef LINKSENDBENCH_H
#define LINKSENDBENCH_H

// Sends 64 MiB to a receiver on loopback that stops reading for 5 s after
// the first 8 MiB, with the progress box on screen, and prints the longest
// stall of the GUI thread (the largest gap between ticks of a 1 ms timer on
// it) and the time of the whole send. Needs a QApplication.
void runLinkSendBench();

#endif // LINKSENDBENCH_H
