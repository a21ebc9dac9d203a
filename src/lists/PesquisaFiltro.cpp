/*
 * Opens the search windows behind a filter's code box and copies the chosen entry into the code
 * and name boxes. The company and bank searches use a dialog of their own, the client and seller
 * searches choose between a dialog and the keyed search by the key pressed, and the supplier
 * search passes its key straight to the keyed search. Results come back either from the dialog's
 * getters or through a callback, and a code above 0 is the sign that something was chosen.
 */
#include "lists/PesquisaFiltro.h"

#include <QLineEdit>

#include "lookup/Lookups.h"
#include "lookup/TfmAuxPesquisa.h"
#include "services/ContextoLogin.h"

void PesquisaFiltro::empresa(QWidget *owner, QLineEdit *codigo, QLineEdit *nome, bool nomeCompleto)
{
    TfmPsqEmp d(owner);
    d.Executa();
    // The code is still 0 or less when nothing was chosen, and both boxes then keep their text.
    if (d.CodEmp() > 0) {
        nome->setText(nomeCompleto ? d.NomEmp() : d.ApeEmp());
        codigo->setText(QString::number(d.CodEmp()));
    }
    // Outside the test, so the focus returns after a cancelled search too.
    codigo->setFocus();
}

void PesquisaFiltro::cliente(QWidget *owner, int tecla, QLineEdit *codigo, QLineEdit *nome)
{
    if (tecla == Qt::Key_F1) {
        TfmPsqCli d(owner);
        d.Executa();
        if (d.CodCli() > 0) {
            codigo->setText(QString::number(d.CodCli()));
            nome->setText(d.NomCli());
        }
    } else if (tecla == Qt::Key_F2) {
        // The first callback prepares the search's fields and is empty here, so no restriction is
        // set; the second receives the result.
        PesquisaPorTecla(
            Qt::Key_F2, owner, QStringLiteral("C"), [](CamposAuxPesquisa &) {},
            [codigo, nome](const CamposAuxPesquisa &r) {
                if (r.CodCli > 0) {
                    codigo->setText(QString::number(r.CodCli));
                    nome->setText(r.NomCli);
                }
            });
    }
    codigo->setFocus();
}

bool PesquisaFiltro::clienteDoUsuario(QWidget *owner, int tecla, QLineEdit *codigo, QLineEdit *nome,
                                      const ContextoLogin &contexto, int *codVen)
{
    bool escolheu = false;
    // The second callback captures locals by reference and escolheu is read right after this call,
    // so the callback has to run before PesquisaPorTecla returns.
    PesquisaPorTecla(
        tecla, owner, QStringLiteral("C"),
        [&contexto](CamposAuxPesquisa &c) {
            // The user's own codes go in before the search runs; they are what limits the clients
            // it offers.
            c.CodVenUsu = contexto.codVen;
            c.CodGUsUsu = contexto.codGUs;
            c.CodAtdUsu = contexto.codAtd;
        },
        [&](const CamposAuxPesquisa &r) {
            if (r.CodCli <= 0)
                return;
            escolheu = true;
            codigo->setText(QString::number(r.CodCli));
            nome->setText(r.NomCli);
            nome->setCursorPosition(0); // a long name shows its beginning
            // Written only on a choice, so after a cancelled search the caller's variable keeps
            // its earlier value.
            if (codVen)
                *codVen = r.CodVen;
        });
    // The searches' windows are gone: the form's window takes the keys again.
    codigo->window()->activateWindow();
    codigo->setFocus();
    return escolheu;
}

void PesquisaFiltro::vendedor(QWidget *owner, int tecla, QLineEdit *codigo, QLineEdit *nome)
{
    // A key other than F1 and F2 opens nothing and only moves the focus to the code box.
    if (tecla == Qt::Key_F1) {
        TfmPsqVen d(owner);
        d.Executa();
        if (d.CodVen() > 0) {
            codigo->setText(QString::number(d.CodVen()));
            nome->setText(d.ApeVen());
        }
    } else if (tecla == Qt::Key_F2) {
        PesquisaPorTecla(
            Qt::Key_F2, owner, QStringLiteral("V"), [](CamposAuxPesquisa &) {},
            [codigo, nome](const CamposAuxPesquisa &r) {
                if (r.CodVen > 0) {
                    codigo->setText(QString::number(r.CodVen));
                    nome->setText(r.ApeVen);
                }
            });
    }
    codigo->setFocus();
}

void PesquisaFiltro::fornecedor(QWidget *owner, int tecla, QLineEdit *codigo, QLineEdit *nome)
{
    // There is no test of the key here, unlike in cliente and vendedor: PesquisaPorTecla decides
    // what each key does.
    PesquisaPorTecla(
        tecla, owner, QStringLiteral("F"), [](CamposAuxPesquisa &) {},
        [codigo, nome](const CamposAuxPesquisa &r) {
            if (r.CodFor > 0) {
                codigo->setText(QString::number(r.CodFor));
                nome->setText(r.ApeFor);
            }
        });
    codigo->setFocus();
}

void PesquisaFiltro::banco(QWidget *owner, QLineEdit *codigo, QLineEdit *nome)
{
    TfmPsqBan d(owner);
    d.Executa();
    // Same rule as for the company: without a code above 0 the boxes are not touched.
    if (d.CodBan() > 0) {
        codigo->setText(QString::number(d.CodBan()));
        nome->setText(d.NomBan());
    }
    codigo->setFocus();
}
