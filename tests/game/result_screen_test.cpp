// Written by the tests of this unit.
