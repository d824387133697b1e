/*
 * Times its own lifetime on the steady clock and prints the milliseconds to stderr when destroyed.
 */
#pragma once
#include <chrono>
#include <cstdio>
namespace torv { struct Probe { const char* n; std::chrono::steady_clock::time_point t = std::chrono::steady_clock::now();
 ~Probe(){ std::fprintf(stderr, "PROBE %s %.2f ms\n", n, std::chrono::duration<double,std::milli>(std::chrono::steady_clock::now()-t).count()); } }; }
