/*
 * Tests what becomes of edited, half-inserted and deleted bolts in a table kept in the program's
 * folder, not the project's. Bolts are posted through the data module and their diameters read
 * back from it in record order. The deletion test also has a separate Python process read the
 * file, once the tables are closed.
 */
#include "truss/data/tests/zmx_proyecto.h"
#include "truss/data/zmx_bulones.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

using zmx::TablaZmx;

class Bulones : public zmtest::Proyecto {
protected:
    platform::TDataSet& bul() { return dm->Tabla(TablaZmx::BUL).DataSet(); }

    void Agrega(const char* nombre, double diametro)
    {
        bul().Append();
        bul().FieldByName("NOMB").SetAsString(nombre);
        bul().FieldByName("DIAM").SetAsFloat(diametro);
        bul().Post();
    }

    std::vector<double> Diametros()
    {
        std::vector<double> v;
        for (const shared::Fila& f : zmtest::Filas(dm->Tabla(TablaZmx::BUL)))
            v.push_back(f.Num("diam"));
        return v;
    }

    // The records of the file as another reader sees them: the live ones and those flagged deleted.
    std::pair<int, int> EnArchivo()
    {
        const std::string orden = "/usr/bin/python3 -c \"import sys\nfrom dbfread import DBF\n"
                                  "t = DBF(sys.argv[1])\nprint(len(t.records), len(t.deleted))\" '"
            + (programa.path() / "BULONES.DBF").string() + "'";
        // Both counts stay -1 unless two numbers are read, so a reader that fails to run or prints
        // an error cannot match a real pair.
        int vivos = -1, borrados = -1;
        if (FILE* p = popen(orden.c_str(), "r")) {
            if (std::fscanf(p, "%d %d", &vivos, &borrados) != 2)
                vivos = borrados = -1;
            pclose(p);
        }
        return {vivos, borrados};
    }
};

TEST_F(Bulones, ClosingTheEditorStoresAChangedDiameter)
{
    dm->AbreTablas();
    Agrega("M12", 1.2);
    Agrega("M16", 1.6);
    bul().First();
    bul().Edit();
    // No Post follows, so 1.27 is still pending when CierraEdicionBulones is called.
    bul().FieldByName("DIAM").SetAsFloat(1.27);
    zmx::CierraEdicionBulones(bul());
    EXPECT_EQ(bul().State(), platform::TDataSetState::dsBrowse);
    dm->CierraTablas();
    // A new data module has to read the diameter from the file, not from the old one's memory.
    Crea();
    dm->AbreTablas();
    EXPECT_EQ(Diametros(), (std::vector<double>{1.27, 1.6}));
    // Nothing pending: closing again changes nothing.
    zmx::CierraEdicionBulones(bul());
    EXPECT_EQ(Diametros(), (std::vector<double>{1.27, 1.6}));
    dm->CierraTablas();
}

TEST_F(Bulones, ABoltBeingInsertedIsLeftToTheTable)
{
    dm->AbreTablas();
    Agrega("M12", 1.2);
    bul().Append();
    zmx::CierraEdicionBulones(bul());
    EXPECT_EQ(bul().State(), platform::TDataSetState::dsInsert);
    // Drops the unfinished record, leaving M12 alone in the list.
    bul().Cancel();
    EXPECT_EQ(Diametros(), (std::vector<double>{1.2}));
    dm->CierraTablas();
}

TEST_F(Bulones, ADeletedBoltLeavesTheListButStaysFlaggedInTheFile)
{
    dm->AbreTablas();
    Agrega("M12", 1.2);
    Agrega("M16", 1.6);
    Agrega("M20", 2.0);
    bul().First();
    // The cursor moves from M12 to M16, so the deletion leaves 1.2 and 2.0: two live records and
    // one flagged.
    bul().Next();
    bul().Delete();
    EXPECT_EQ(Diametros(), (std::vector<double>{1.2, 2.0}));
    dm->CierraTablas();
    EXPECT_EQ(EnArchivo(), std::make_pair(2, 1));
}

} // namespace
