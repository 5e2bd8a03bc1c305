// A link file that reaches the machine itself: the layer check refuses it.
#include <unistd.h>
