#pragma once

#include <QString>

/// A column of a list's grid: the field it shows, its title and width in characters, the
/// expression the statement selects for it (empty: a field the form calculates) and its
/// display format.
struct ColunaDeclarada
{
    QString campo;
    QString titulo;
    int largura = 10;
    QString expressao;
    QString formato;
};
