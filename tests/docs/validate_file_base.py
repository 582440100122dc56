#!/usr/bin/python3
"""Validates a JSON export against docs/filebase.schema.json with Debian's python3-jsonschema.

    validate_file_base.py SCHEMA DOCUMENT

Exit 0 when the document is valid and the schema rejects each of a few broken copies of it
(so a schema that accepts anything cannot pass); 1 with the reasons otherwise.
"""
import copy
import json
import sys

import jsonschema


def broken_copies(doc):
    """(what, copy) pairs, each a fault the schema must catch."""
    def edit(what, change):
        d = copy.deepcopy(doc)
        if change(d) is not False:
            yield what, d

    yield from edit("an older format version", lambda d: d.update(format_version=1))
    yield from edit("a moment without its offset",
                    lambda d: d.update(generated_at=d["generated_at"][:19]))
    yield from edit("totals without the byte sum", lambda d: d["totals"].pop("bytes"))
    yield from edit("a field nobody defined", lambda d: d["totals"].update(bites=1))
    areas = doc["areas"]
    if areas:
        yield from edit("an area without its folder", lambda d: d["areas"][0].pop("folder"))
        yield from edit("a host folder that is a number",
                        lambda d: d["areas"][0]["folder"].update(host_path=7))
    entries = [(a, e) for a, area in enumerate(areas) for e, _ in enumerate(area["entries"])]
    if entries:
        a, e = entries[0]
        yield from edit("a size as text", lambda d: d["areas"][a]["entries"][e].update(size="12"))
        yield from edit("an entry without its line",
                        lambda d: d["areas"][a]["entries"][e].pop("listing_line"))
        yield from edit("a date that is no ISO date",
                        lambda d: d["areas"][a]["entries"][e].update(date="12-01-26"))
        yield from edit("a size text beside a number",
                        lambda d: d["areas"][a]["entries"][e].update(size=5, size_text="5"))
        yield from edit("no size and no text to say why",
                        lambda d: d["areas"][a]["entries"][e].update(size=None, missing=False)
                        or d["areas"][a]["entries"][e].pop("size_text", None))
        yield from edit("a missing file with a size",
                        lambda d: d["areas"][a]["entries"][e].update(missing=True, size=3, date=None))


def main():
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    with open(sys.argv[1], encoding="utf-8") as f:
        schema = json.load(f)
    with open(sys.argv[2], encoding="utf-8") as f:
        doc = json.load(f)
    validator_class = jsonschema.Draft202012Validator
    validator_class.check_schema(schema)
    validator = validator_class(schema)
    failed = False
    for error in validator.iter_errors(doc):
        failed = True
        print("invalid at /%s: %s" % ("/".join(str(p) for p in error.absolute_path), error.message))
    for what, broken in broken_copies(doc):
        if validator.is_valid(broken):
            failed = True
            print("the schema accepts %s" % what)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
