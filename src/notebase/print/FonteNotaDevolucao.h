#pragma once

#include <QDate>

#include "notebase/print/FonteNota.h"
#include "notebase/print/PreenchimentoNota.h"
#include "notes/ChaveNota.h"

/// The entry note of a return, read from the return tables: FatDev as the header, FatDv2 as
/// items (NRODV2, with its sheet SEQNFD also as SEQNFS), FatDv3 as the classification lines of
/// a sheet, FatDv4 as ICMS by rate and FatDse as services. Column names the invoice fields use
/// are given beside the return's own (DTEFAT = DTEDEV, TOTFAT = TOTDEV, OB1FAT = OB1DEV...).
class FonteNotaDevolucao : public FonteNotaMemoria
{
public:
    /// False when there is no such return. Throws DbError.
    bool carrega(const ChaveNota &chave);

    int qtdItensFolha(int folha) override;
    std::optional<RegistroNota> item(int numero) override;
    int primeiroItemFolha(int folha) override;
};

/// The field rules of a return entry note where they differ from the invoice's.
class PreenchimentoDevolucao : public PreenchimentoNota
{
public:
    void fixos(CamposNota &campos, FonteNota &fonte) override;
    void folha(CamposNota &campos, FonteNota &fonte, int folha, bool ultima) override;
    void item(CamposNota &campos, const RegistroNota &item) override;
    /// The entry-note number as "###,###" right-aligned in 6 (12.345, " 1.234", "   123").
    QString numeroNota() override;
    int linhasObservacaoItem() const override { return 1; }
    QString observacaoItem(const RegistroNota &item) override { return item.aparado(QStringLiteral("OBSDV2")); }
};
