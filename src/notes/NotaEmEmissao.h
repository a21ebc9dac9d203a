#pragma once

#include <span>

#include "notes/ChaveNota.h"
#include "notes/TipoNota.h"

class DataSource;
class Query;
class QWidget;

/// What the steps after the editor see of the note being issued: its header row (the values and
/// the data source their controls bind to), its totals, save and re-read, and the two flags of
/// the issue. The editor implements it; the steps never see the editor itself.
class NotaEmEmissao
{
public:
    virtual ~NotaEmEmissao() = default;

    virtual VarianteNota variante() const = 0;
    /// The header row (FatPed) and the data source that binds the steps' controls to it.
    virtual Query &cabecalho() = 0;
    virtual DataSource *fonteCabecalho() = 0;
    /// Shows the header's totals again (after a save or a re-read).
    virtual void mostraTotais() = 0;
    /// The observation lines were composed once for this opening of the note.
    virtual bool observacoesGeradas() const = 0;
    virtual void marcaObservacoesGeradas() = 0;
    /// The note was issued (or found issued): every step of the chain closes.
    virtual bool emitida() const = 0;
    virtual void marcaEmitida() = 0;
    /// The billing parameters' mark that has the observation lines composed afresh
    /// (FatPar.FLGCOT, "Sim"), as this opening of the note read it; by default read now.
    virtual QString flgCot();

    /// The key of the header row (empty when there is none); by default the commercial key
    /// columns (CODEMP, DTERES, NUMRES, SEQLIB, SEQFAT), which a kind with other columns overrides.
    virtual ChaveNota chaveNota();
    /// Puts the header row into edit (when it is browsing).
    void edita();
    /// Saves what a step typed into the header row, in one transaction: the control being
    /// edited hands its value over, the texts of `aparadas` lose their outer blanks, the row is
    /// applied (and read back when the database works something out from what changed; see
    /// Query::setReadBackColumns). On failure the row goes back into edit, `foco` gets the focus and
    /// the error goes on.
    void grava(std::span<const char *const> aparadas, QWidget *foco);
    /// Reads the header row again by its key (the later steps write the instalments, the number
    /// and the status straight to the database) and shows its totals again.
    void rele();
    /// Drops what was typed since the last save: the row reads as it was saved.
    void descarta();
};
