#pragma once

#include <QString>
#include <QStringList>

#include "notebase/print/CamposNota.h"
#include "notebase/print/FonteNota.h"

/// The parts of an address line: each part, without outer blanks, after its separator, only
/// when it is not empty, and with no separator before the first part written (no " ," of an
/// address without street).
QString JuntaNaoVazias(const QStringList &partes, const QStringList &separadores);

/// Fills the note fields of an invoice from its source. The reprints and the return entry
/// note change a few fields by overriding the step that fills them.
class PreenchimentoNota
{
public:
    virtual ~PreenchimentoNota() = default;

    /// Once per print: client, delivery, carrier, instalments, services, observations, words.
    virtual void fixos(CamposNota &campos, FonteNota &fonte);
    /// Before each sheet: totals (real ones on the last sheet), classification lines, ICMS by rate.
    virtual void folha(CamposNota &campos, FonteNota &fonte, int folha, bool ultima);
    /// Before each item row.
    virtual void item(CamposNota &campos, const RegistroNota &item);
    /// The invoice number of the NotaCab and NotaRod lines.
    virtual QString numeroNota();
    /// Rows the item observation (field 128) may take.
    virtual int linhasObservacaoItem() const { return 3; }
    /// The item observation printed in field 128.
    virtual QString observacaoItem(const RegistroNota &item) { return item.aparado(QStringLiteral("OBSPE2")); }
    /// The discount lines (fields 126 and 127) print under the last item of the sheet.
    virtual bool temDescontoRodape() { return m_cab.decimal(QStringLiteral("TOTDSR")) > Decimal(0); }

    // Number texts shared by the fillers.
    static QString valor(const Decimal &v);          ///< "###,###,##0.00" right-justified in 14
    static QString valorOuBranco(const Decimal &v);  ///< valor(), a single space when not above 0
    static QString quantidade(const Decimal &v);     ///< whole or 4 decimals, right-justified in 12
    static QString mascaraCnpj(const QString &t);    ///< 99.999.999/9999-99
    static QString mascaraCpf(const QString &t);     ///< 999.999.999-99
    static QString mascaraCep(const QString &t);     ///< 99999-999
    /// A CNPJ (14 digits) or CPF (11 digits) with its mask; empty when there is no digit; any
    /// other count of digits as typed, since no mask fits it.
    static QString documento(const QString &t);
    /// The delivery lines (fields 55 and 56 without their lead): to another receiver (nomEnt)
    /// its name and document, then the address; else the address, then the document. The
    /// document is labelled by its kind ("C.N.P.J", "C.P.F") and left out when empty.
    static void linhasEntrega(const QString &nomEnt, const QString &endereco, const QString &cgeCli, QString &linhaA,
                              QString &linhaB);
    /// The amount in words in the three slots of 50 characters, broken between words, each
    /// slot filled up with "*"; throws ErroLayoutNota when the words do not fit the slots.
    static QStringList extensoEmLinhas(const QString &extenso);

protected:
    RegistroNota m_cab;
    RegistroNota m_par;
    QStringList m_extenso; ///< the amount in words, three slots of 50 characters
};
