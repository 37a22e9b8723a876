#ifndef Trevium_Error_h
#define Trevium_Error_h

#include <exception>
#include <string>

namespace Trevium {

//-------------------------------------------------------------------------------------------------
// What the library reports instead of ending the process. Library code throws an Error and prints
// nothing; a caller catches it at its boundary (the program turns each kind into its message,
// stream and exit status). Running out of memory stays an OutOfMemoryException (mtl/XAlloc.h).
// Whatever throws leaves the solver usable: a reader error after some clauses keeps the clauses
// read so far, the other kinds are raised before the solver changes.

class Error : public std::exception {
public:
    enum Kind {
        Parse,        // malformed DIMACS text
        ParseHeader,  // a problem line that is not "p cnf"
        Input,        // the input could not be read to its end
        ProofOpen,    // the proof file could not be opened
        DimacsOutput, // the DIMACS output file could not be opened or written
        Usage,        // a combination of settings the solver refuses
    };

    Error(Kind k, std::string msg) : kind_(k), message(std::move(msg)) {}

    Kind        kind() const { return kind_; }
    // The complete message, without a final newline.
    const char* what() const noexcept override { return message.c_str(); }

private:
    Kind        kind_;
    std::string message;
};

}  // namespace Trevium

#endif
