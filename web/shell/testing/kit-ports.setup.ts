import { beforeEach } from 'vitest';
import { TestBed } from '@angular/core/testing';

import { KIT_SERVICE_PORTS } from '../root/kit-service-ports';

// Every component test runs with the kit bound to the shell's services, as the application starts;
// a test's own providers (a stand-in edition configuration) still take their place behind the ports.
// A test of the side bar binds the error reports itself.
beforeEach(() => TestBed.configureTestingModule({ providers: KIT_SERVICE_PORTS }));
