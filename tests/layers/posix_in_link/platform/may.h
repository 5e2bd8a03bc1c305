// The platform edge may include what it likes.
#include <unistd.h>
