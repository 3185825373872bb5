#pragma once
// The processor time the calling thread has used, for bounding work done for strangers
// (a playback on the score server): unlike the wall clock it does not run on while the
// thread waits for the machine's other work.

// Seconds, from an arbitrary start; only differences mean anything.
double ThreadCpuSeconds();
