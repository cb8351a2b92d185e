// The desktop host: starts the event loop and the app library, as the phone's host app did.
#include <cstdio>

int main() {
  std::puts("Direra desktop host: the app library is not wired to a window yet.");
  return 0;
}
