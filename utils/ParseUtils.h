#ifndef Trevium_ParseUtils_h
#define Trevium_ParseUtils_h

namespace Trevium {

// Prefix test: on success 'in' is advanced past 'str', otherwise it is left unchanged.
template<class B>
static bool match(B& in, const char* str)
{
    int i;
    for (i = 0; str[i] != '\0'; i++)
        if (in[i] != str[i]) return false;
    in += i;
    return true;
}

}

#endif
