#pragma once
// How long a test waits for a program it starts (a compiler run, a PDF or QR reader, a command-line
// tool) before it counts the program as hung. A test of its own is allowed 300 s; the wait is most of
// that, since a slow machine running the tests in parallel may take many times as long as a quiet one,
// and a child that is only slow must not fail its test. A hung child still fails the test with its own
// message before the test runner stops it.
namespace apoio {
constexpr int kEsperaProcessoFilhoMs = 240 * 1000;
}  // namespace apoio
