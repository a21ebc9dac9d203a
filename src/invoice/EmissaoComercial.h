#pragma once

#include "notebase/EmissaoNota.h"
#include "notes/TipoNota.h"

class QWidget;
class TfmManImp;

/// The issue of a commercial note: the issue form (TfmManImp) proposes and checks the number,
/// then hands over to the kind's end of the issue.
class EmissaoComercial : public EstrategiaEmissao
{
public:
    bool emite(const CadeiaNota &cadeia, QWidget *pai) const override;
    /// What the issue does once the number passed its checks.
    virtual void conclui(TfmManImp &fm, const EmissaoNota::Situacao &s, int numero, QWidget *campo) const = 0;
};

/// Paper: numbers the note, prints it and records that the print came out right.
class EmissaoImpressa : public EmissaoComercial
{
public:
    void conclui(TfmManImp &fm, const EmissaoNota::Situacao &s, int numero, QWidget *campo) const override;
};

/// NF-e: numbers the note and marks it for the send list.
class EmissaoParaEnvio : public EmissaoComercial
{
public:
    void conclui(TfmManImp &fm, const EmissaoNota::Situacao &s, int numero, QWidget *campo) const override;
};
