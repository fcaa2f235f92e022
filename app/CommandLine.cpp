#include "app/CommandLine.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QStringList>

#include <cstdio>

namespace {

// The options that Qt's application objects take from the command line and remove before the program sees
// them: those of QGuiApplication, of its X11 platform and of QApplication. They are accepted here, unnamed
// in the usage, so that they reach Qt; the first group takes a value.
const char* const qtOptionsWithValue[] = {
    "platform",
    "platformpluginpath",
    "platformtheme",
    "plugin",
    "qwindowgeometry",
    "qwindowicon",
    "qwindowtitle",
    "session",
    "display",
    "geometry",
    "title",
    "icon",
    "name",
    "visual",
    "style",
    "stylesheet",
    "qmljsdebugger",
};
const char* const qtFlags[] = {"reverse", "widgetcount", "sync", "nograb", "dograb", "testability"};

// The usage: what the program is, its options and where its manual is. The name is the program's own,
// whatever the path it was started by.
const char usage[] =
    "Utilisation : solvaren [OPTION]\n"
    "Calcule le métabolisme de base d'un patient par trois formules (BLACK, HARRIS et BENEDICT,\n"
    "ROZA et SHIZGAL) et ses besoins énergétiques journaliers, les affiche et les imprime.\n"
    "Sans option, le programme ouvre sa fenêtre ; il n'ouvre aucun fichier.\n"
    "\n"
    "Options :\n"
    "  -h, --help       affiche cette aide et termine\n"
    "  -v, --version    affiche le nom et la version du programme et termine\n"
    "Les options standard de Qt (-platform, -display, -style...) sont acceptées.\n"
    "\n"
    "Le manuel : man solvaren\n";

const char hint[] = "Pour en savoir plus : solvaren --help\n";

void printError(const QString& line) {
    std::fputs(qPrintable(QStringLiteral("solvaren : ") + line + QLatin1Char('\n')), stderr);
    std::fputs(hint, stderr);
}

// An argument refused: an option neither the program nor Qt knows, or a word that is no option.
void refuse(const QString& argument) {
    if (argument.startsWith(QLatin1Char('-')))
        printError(QStringLiteral("option inconnue : ") + argument);
    else
        printError(QStringLiteral("argument inattendu : ") + argument +
                   QStringLiteral(" (le programme n'ouvre aucun fichier)"));
}

// An option as typed, without the value given with '=': "--style" of "--style=fusion".
QString typedPart(const QString& argument) {
    const qsizetype assign = argument.indexOf(QLatin1Char('='));
    return assign < 0 ? argument : argument.left(assign);
}

// An option's name as the parser knows it, without its dashes.
QString bareName(QString typed) {
    while (typed.startsWith(QLatin1Char('-')))
        typed.remove(0, 1);
    return typed;
}

// The argument as the user typed it for an option the parser names without its dashes or value.
QString typedOption(const QStringList& arguments, const QString& name) {
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& option = arguments[i];
        if (option == QLatin1String("--"))
            break;
        if (!option.startsWith(QLatin1Char('-')))
            continue;
        const QString typed = typedPart(option);
        if (bareName(typed) == name)
            return typed;
    }
    return QLatin1Char('-') + name;
}

} // namespace

int answerCommandLine(int argc, const char* const argv[]) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);

    QCommandLineParser parser;
    // Qt's options are words behind one dash (-platform), so no word is read as a run of letter options.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringList{QStringLiteral("v"), QStringLiteral("version")});
    parser.addOption(help);
    parser.addOption(version);
    for (const char* name : qtOptionsWithValue)
        parser.addOption(QCommandLineOption(QString::fromLatin1(name), QString(), QStringLiteral("valeur")));
    for (const char* name : qtFlags)
        parser.addOption(QCommandLineOption(QString::fromLatin1(name)));

    if (!parser.parse(arguments)) {
        const QStringList unknown = parser.unknownOptionNames();
        if (!unknown.isEmpty()) {
            refuse(typedOption(arguments, unknown.first()));
        } else {
            // The parser's only other refusals are a value given to an option that takes none and a value
            // missing after the last option, which needs one; its own message is English, so the option is
            // named here.
            const auto isFlag = [](const QString& name) {
                if (name == QLatin1String("h") || name == QLatin1String("help") ||
                    name == QLatin1String("v") || name == QLatin1String("version"))
                    return true;
                for (const char* flag : qtFlags)
                    if (name == QLatin1String(flag))
                        return true;
                return false;
            };
            QString valued;
            for (qsizetype i = 1; i < arguments.size() && valued.isEmpty(); ++i) {
                const QString& argument = arguments[i];
                if (!argument.startsWith(QLatin1Char('-')) || !argument.contains(QLatin1Char('=')))
                    continue;
                if (isFlag(bareName(typedPart(argument))))
                    valued = typedPart(argument);
            }
            if (valued.isEmpty())
                printError(QStringLiteral("l'option ") + arguments.last() +
                           QStringLiteral(" attend une valeur"));
            else
                printError(QStringLiteral("l'option ") + valued + QStringLiteral(" ne prend pas de valeur"));
        }
        return 2;
    }
    if (!parser.positionalArguments().isEmpty()) {
        refuse(parser.positionalArguments().first());
        return 2;
    }
    if (parser.isSet(help)) {
        std::fputs(usage, stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    if (parser.isSet(version)) {
        std::fputs("solvaren " SOLVAREN_VERSION "\n", stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    return -1;
}

int refuseArgumentsLeft(int argc, const char* const argv[]) {
    if (argc < 2)
        return -1;
    refuse(QString::fromLocal8Bit(argv[1]));
    return 2;
}
