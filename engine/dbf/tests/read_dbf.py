# Prints a DBF table as an independent reader sees it: one line per field ("F name type length
# decimals") and one per record ("R deleted|live" and the values), all in UTF-8.
import sys
from dbfread import DBF

table = DBF(sys.argv[1], encoding=sys.argv[2], ignore_missing_memofile=True)
for f in table.fields:
    print("F", f.name, f.type, f.length, f.decimal_count)
rows = [(False, r) for r in table.records] + [(True, r) for r in table.deleted]
for deleted, record in rows:
    values = []
    for name in table.field_names:
        v = record[name]
        values.append(v.isoformat() if hasattr(v, "isoformat") else repr(v))
    print("R", "deleted" if deleted else "live", "|".join(values))
