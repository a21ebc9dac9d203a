/*
 * Keeps the text and font name of each numbered field of a note in a fixed array, ignoring writes
 * outside the valid range and reading such fields as empty.
 */
#include "notebase/print/CamposNota.h"

void CamposNota::limpa() { m_campos.fill(Campo()); }

void CamposNota::set(int campo, const QString &texto, const QString &fonte)
{
    // The field number is the array index itself, so slot 0 exists but is unreachable.
    if (valido(campo))
        m_campos[campo] = Campo{texto, fonte};
}

void CamposNota::setTexto(int campo, const QString &texto)
{
    if (valido(campo))
        m_campos[campo].texto = texto;
}

QString CamposNota::texto(int campo) const { return valido(campo) ? m_campos[campo].texto : QString(); }

QString CamposNota::fonte(int campo) const { return valido(campo) ? m_campos[campo].fonte : QString(); }

bool CamposNota::estilo(const QString &fonte, TextStyle &estilo)
{
    if (fonte == QLatin1String("Comp12"))
        estilo = TextStyle::Cpi12;
    else if (fonte == QLatin1String("Comp17"))
        estilo = TextStyle::Cpi17;
    else if (fonte == QLatin1String("Comp20"))
        estilo = TextStyle::Cpi20;
    else
        return false;
    // Reached only for a known font; otherwise the caller's estilo is left untouched.
    return true;
}
