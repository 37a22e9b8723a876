#include "utils/Options.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace Trevium {

void parseOptions(int& argc, char** argv, bool strict)
{
    int i, j;
    for (i = j = 1; i < argc; i++) {
        const char* str = argv[i];
        if (match(str, "--") && match(str, Option::getHelpPrefixString()) && match(str, "help")) {
            if (*str == '\0')
                printUsageAndExit(argc, argv);
            else if (match(str, "-verb"))
                printUsageAndExit(argc, argv, true);
            continue; // any other --help... is dropped silently
        }
        // -h, the short help flag of most command-line tools; a prefixed help leaves it to the host.
        if (strcmp(argv[i], "-h") == 0 && *Option::getHelpPrefixString() == '\0') printUsageAndExit(argc, argv);
        bool                 parsed_ok = false;
        const vec<Option*>& options   = Option::getOptionList();
        for (int k = 0; !parsed_ok && k < options.size(); k++) parsed_ok = options[k]->take(argv[i]);
        // "--name=value" is the long spelling of "-name=value".
        if (!parsed_ok && strncmp(argv[i], "--", 2) == 0 && strchr(argv[i], '=') != nullptr)
            for (int k = 0; !parsed_ok && k < options.size(); k++) parsed_ok = options[k]->take(argv[i] + 1);
        if (parsed_ok) continue;
        // A lone dash names standard input.
        if (strict && argv[i][0] == '-' && argv[i][1] != '\0') {
            fprintf(stderr, "ERROR! Unknown flag \"%s\". Use '--%shelp' for help.\n", argv[i] + 1, Option::getHelpPrefixString());
            exit(1);
        }
        argv[j++] = argv[i];
    }
    argc -= (i - j);
}

void setUsageHelp(const char* str) { Option::getUsageString() = str; }
void setHelpPrefixStr(const char* str) { Option::getHelpPrefixString() = str; }
void setHelpExtra(const char* str) { Option::getHelpExtraString() = str; }

void printUsageAndExit(int, char** argv, bool verbose)
{
    const char* usage = Option::getUsageString();
    if (usage != nullptr) fprintf(stderr, usage, argv[0]);

    // The first options keep the order the unstable sort gives them; added ones follow in their
    // group and type, in registration order, so that adding one does not reorder the others.
    vec<Option*>& all = Option::getOptionList();
    vec<Option*>  first, added, options;
    for (int i = 0; i < all.size(); i++) (all[i]->added ? added : first).push(all[i]);
    sort(first, Option::OptionLt());
    std::stable_sort((Option**)added, (Option**)added + added.size(), Option::OptionLt());
    for (int i = 0, j = 0; i < first.size() || j < added.size();)
        options.push(j == added.size() || (i < first.size() && !Option::OptionLt()(added[j], first[i])) ? first[i++] : added[j++]);

    const char* prev_cat  = nullptr;
    const char* prev_type = nullptr;
    for (int i = 0; i < options.size(); i++) {
        const char* cat  = options[i]->category;
        const char* type = options[i]->type_name;
        if (prev_cat == nullptr || strcmp(cat, prev_cat) != 0)
            fprintf(stderr, "\n%s OPTIONS:\n\n", cat);
        else if (strcmp(type, prev_type) != 0)
            fprintf(stderr, "\n");
        options[i]->help(verbose);
        prev_cat  = cat;
        prev_type = type;
    }

    const char* prefix = Option::getHelpPrefixString();
    fprintf(stderr, "\nHELP OPTIONS:\n\n");
    fprintf(stderr, "  --%shelp        Print help message.\n", prefix);
    fprintf(stderr, "  --%shelp-verb   Print verbose help message.\n", prefix);
    const char* extra = Option::getHelpExtraString();
    if (extra != nullptr) fputs(extra, stderr);
    fprintf(stderr, "\n");
    first.clear(true);
    added.clear(true);
    options.clear(true);
    exit(0);
}

}
