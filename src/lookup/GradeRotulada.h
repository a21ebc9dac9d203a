#pragma once

#include <initializer_list>

#include <QRect>

class QWidget;
class ThGrid;

/// A column of a labelled grid: field, width in characters, caption.
struct ColunaRotulada
{
    const char *campo;
    int largura;
    const char *titulo;
};

/// A read-only, whole-row grid without titles at `area`, its captions standing as white labels
/// above it (as the stock pop-ups and the release list show them).
void MontaGradeRotulada(QWidget *form, ThGrid *grade, const QRect &area, std::initializer_list<ColunaRotulada> colunas);
