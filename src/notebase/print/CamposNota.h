#pragma once

#include <array>

#include <QString>

#include "platform/textprint/TextPrintJob.h"

/// The numbered fields of a paper note (1 to 210): the text to print and its font name.
class CamposNota
{
public:
    static constexpr int Quantidade = 210;

    void limpa();
    void set(int campo, const QString &texto, const QString &fonte);
    void setTexto(int campo, const QString &texto);
    QString texto(int campo) const;
    QString fonte(int campo) const;
    static bool valido(int campo) { return campo >= 1 && campo <= Quantidade; }

    /// The print style of a font name: "Comp12", "Comp17", "Comp20"; false for any other name
    /// (the field is not printable).
    static bool estilo(const QString &fonte, TextStyle &estilo);

private:
    struct Campo
    {
        QString texto;
        QString fonte;
    };
    std::array<Campo, Quantidade + 1> m_campos;
};
