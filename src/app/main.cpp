#include "app/modes.h"

int main(int argc, char** argv) {
    return game::runApp(argc, argv);
}
