#pragma once

// Keeps one GUI test from changing how the next one's input behaves. QTest remembers which mouse
// buttons it pressed until it releases them, and gives every later event those buttons; a popup,
// a mouse or keyboard grab and an override cursor outlive the test that made them; the
// application moves the pointer on purpose. After each test the guard fails it for what it left
// behind, except the pointer, then puts everything back as the first test found it.
namespace inputguard {

// Registers the guard with GoogleTest; call once, after the QApplication exists.
void InstallInputStateGuard();

} // namespace inputguard
