#include <iostream>

int main()
{
    std::cout << "Plixmode App " << PLIXMODE_VERSION << '\n';
    return 0;
}
