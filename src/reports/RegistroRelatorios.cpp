/*
 * Ties command codes to the functions that create the report forms, through calls to
 * RegistraFormulario. Some commands get a form class of their own; others share
 * TfmRelatorioGerencial, which is told by a RelatoriosGerenciais::Relatorio value which report to
 * show. Each entry hands over a lambda that takes the parent widget, so a form is created when its
 * lambda is called and not while registering.
 */
#include "reports/RegistroRelatorios.h"

#include "frame/FormsRegistro.h"
#include "reports/TfmCmpR12.h"
#include "reports/TfmCmpR15.h"
#include "reports/TfmCmpR16.h"
#include "reports/TfmFatR06.h"
#include "reports/TfmFatR13.h"
#include "reports/TfmFatR10.h"
#include "reports/TfmFatR14.h"
#include "reports/TfmFatR15.h"
#include "reports/TfmFatR17.h"
#include "reports/TfmRelatorioGerencial.h"

void registraRelatorios()
{
    // One line per kind (TiposNota::registra) and per form (RegistraFormulario), as they come.
    RegistraFormulario(Comando::FAT020303, [](QWidget *p) { return new TfmFatR06(p); });
    using R = RelatoriosGerenciais::Relatorio;
    // The outer lambda returns the factory itself, so r is captured by value: a reference would
    // dangle as soon as the outer call ended. relatorio(R::ItensFaturados), for instance, yields a
    // function that creates TfmRelatorioGerencial(R::ItensFaturados, p).
    const auto relatorio = [](R r) { return [r](QWidget *p) -> QWidget * { return new TfmRelatorioGerencial(r, p); }; };
    // A new Relatorio value needs its entry here and its cases in declaracao and extras.
    RegistraFormulario(Comando::FAT02030101, relatorio(R::ResumoSaidas));
    RegistraFormulario(Comando::FAT02030102, relatorio(R::ResumoCanceladas));
    RegistraFormulario(Comando::FAT02030103, relatorio(R::ItensFaturados));
    RegistraFormulario(Comando::FAT02030201, relatorio(R::OutrasEmitidas));
    RegistraFormulario(Comando::FAT02030202, relatorio(R::OutrasCanceladas));
    RegistraFormulario(Comando::FAT02030601, relatorio(R::DevolucoesPedidos));
    RegistraFormulario(Comando::FAT02030602, relatorio(R::DevolucoesAcertos));
    RegistraFormulario(Comando::FAT020307, relatorio(R::PedidosFaturados));
    RegistraFormulario(Comando::FAT020310, [](QWidget *p) { return new TfmFatR15(p); });
    RegistraFormulario(Comando::FAT02030801, [](QWidget *p) { return new TfmFatR13(p); });
    RegistraFormulario(Comando::FAT02030803, [](QWidget *p) { return new TfmFatR16(p); });
    RegistraFormulario(Comando::FAT02050501, [](QWidget *p) { return new TfmCmpR15(p); });
    RegistraFormulario(Comando::FAT02050502, [](QWidget *p) { return new TfmCmpR16(p); });
    RegistraFormulario(Comando::FAT02050503, [](QWidget *p) { return new TfmCmpR12(p); });
    RegistraFormulario(Comando::FAT02050504, [](QWidget *p) { return new TfmCmpR18(p); });
    RegistraFormulario(Comando::FAT020305, [](QWidget *p) { return new TfmFatR10(p); });
    RegistraFormulario(Comando::FAT02030802, [](QWidget *p) { return new TfmFatR14(p); });
    RegistraFormulario(Comando::FAT02030804, [](QWidget *p) { return new TfmFatR17(p); });
}
